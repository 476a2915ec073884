// The settings text field and text view offer no edit menu, and typing still reaches them.
#include "common/UICustomTextField.h"
#include "common/UICustomTextView.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace {

class UICustomTextFieldTest : public uitest::UiTest {};

constexpr ui::EditAction kActions[] = {ui::EditAction::Cut, ui::EditAction::Copy, ui::EditAction::Paste,
                                       ui::EditAction::Select, ui::EditAction::SelectAll};

TEST_F(UICustomTextFieldTest, NoEditActionIsEverOfferedButTypingWorks) {
    auto field = ui::View::create<UICustomTextField>({0, 0, 40, 12});
    auto view = ui::View::create<UICustomTextView>({0, 12, 40, 18});
    window->addSubview(field);
    window->addSubview(view);
    for (const std::string text : {"12.5", ""}) {
        field->setText(text);
        view->setText(text);
        for (ui::EditAction action : kActions) {
            EXPECT_FALSE(field->canPerformAction(action));
            EXPECT_FALSE(view->canPerformAction(action));
        }
    }
    // The plain field would offer something for the same text, so the answer above is the subclass's.
    auto plain = ui::View::create<ui::TextField>({0, 0, 40, 12});
    plain->setText("12.5");
    bool offered = false;
    for (ui::EditAction action : kActions)
        offered = offered || plain->canPerformAction(action);
    EXPECT_TRUE(offered);

    ASSERT_TRUE(field->becomeFirstResponder());
    window->insertText("42");
    EXPECT_EQ(field->text(), "42");
    ASSERT_TRUE(view->becomeFirstResponder());
    window->insertText("ok");
    EXPECT_EQ(view->text(), "ok");
}

} // namespace
