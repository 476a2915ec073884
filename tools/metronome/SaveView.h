#pragma once
// The setlist's save panel: a name for the metronome's settings (tempo, time signature and
// subdivision, shown under it) appended to the setlist by Save. A name never holds the record
// separator (it is refused as it is typed and replaced if pasted), and a save the file refused is
// said, the record staying in the list.

#include <memory>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TextField.h"
#include "tools/metronome/SetlistPanels.h"

class Setlist;
namespace ui {
class Button;
}

class SaveView : public SetlistPanel, public ui::TextFieldDelegate {
public:
    static std::shared_ptr<SaveView> create(const graphics::Rect& frame, graphics::Point anchor);
    void initSubviewsOfBorderView() override;

    void closeKeyboard();
    void refresh();
    // Appends the record; false when the file could not be written (the user is told).
    bool saveToFile();

    bool textFieldShouldChangeCharactersInRange(ui::TextField& field, ui::TextRange range,
                                                const std::string& replacement) override;
    bool textFieldShouldReturn(ui::TextField& field) override;
    void textFieldDidEndEditing(ui::TextField& field) override;

    const std::shared_ptr<ui::TextField>& textField() const { return mTextField; }
    const std::shared_ptr<ui::Button>& clearButton() const { return mClearButton; }

protected:
    void onClick(int tag) override;

private:
    std::shared_ptr<Setlist> mList;
    std::shared_ptr<ui::TextField> mTextField;
    std::shared_ptr<ui::Button> mClearButton;
    foundation::ObserverToken mKeyboardObserver;
};
