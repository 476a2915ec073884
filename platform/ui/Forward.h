#pragma once
// Forward declarations of the view layer, so that headers can name each other's types cheaply.

namespace ui {

class Application;
class Animator;
class Button;
class Control;
class GestureRecognizer;
class ImageView;
class Label;
class LayerContext;
class PageControl;
class PanGestureRecognizer;
class Renderer;
class Screen;
class ScrollView;
class TableView;
class TableViewCell;
class NavigationBar;
class NavigationItem;
class TapGestureRecognizer;
class View;
class ViewController;
class Window;
struct Touch;

} // namespace ui
