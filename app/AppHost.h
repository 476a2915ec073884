#pragma once
// What the front ends run. A host hands the application's delegate to ui::Application before launch
// and, once launched, names the window that the delegate made visible; the front ends render that
// window and feed it input, and they make every lifecycle call through ui::Application. The start-up
// code provides the real host; until then a placeholder screen stands in.

#include <memory>

namespace ui {
class ApplicationDelegate;
class Window;
} // namespace ui

class AppHost {
public:
    virtual ~AppHost() = default;
    // Called once, before launch.
    virtual std::shared_ptr<ui::ApplicationDelegate> makeDelegate() = 0;
    // The window made at launch; null before launch or when the application made none.
    virtual std::shared_ptr<ui::Window> window() const = 0;
};

