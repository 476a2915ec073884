/*
 * A panel that saves the current metronome settings (tempo, time signature and subdivision) under
 * a name as a new setlist entry. create takes the preset list if there is one, otherwise it loads
 * the setlist. It centres a panel of picker width and listens for the close-keyboard notification.
 * initSubviewsOfBorderView builds the labels, the name box with its clear key and the Save and
 * Cancel buttons. onClick saves, or cancels, and then finishes. The text field callbacks keep
 * names short and free of the record separator, and they restore the default name when the field
 * is left blank.
 */
#include "tools/metronome/SaveView.h"

#include <algorithm>
#include <cctype>

#include "platform/foundation/Localization.h"
#include "platform/graphics/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "common/CS_Extensions.h"
#include "common/CustomAlertView.h"
#include "common/Dimens.h"
#include "common/NinePatchImageView.h"
#include "common/UIBorderView.h"
#include "common/UICustomTextField.h"
#include "common/WeakCall.h"
#include "tools/metronome/MetronomeBeat.h"
#include "tools/metronome/MetronomeNotifications.h"
#include "tools/metronome/MetronomeSettings.h"
#include "tools/metronome/NoteGlyphView.h"
#include "tools/metronome/Setlist.h"

namespace {

// These are the tags onClick compares; any other tag neither saves nor finishes the panel.
constexpr int kSave = 1, kSaveCancel = 2;

std::string saveText(const char* key) {
    return foundation::localizedString(key);
}

bool blank(const std::string& text) {
    // This is also true for an empty string, because all_of over nothing is true; the cast to
    // unsigned char keeps isspace defined for bytes above 127.
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
}

} // namespace

std::shared_ptr<SaveView> SaveView::create(const graphics::Rect& frame, graphics::Point anchor) {
    auto view = std::make_shared<SaveView>();
    view->mList = Setlist::presetList();
    if (!view->mList)
        view->mList = Setlist::load();
    // The margin is half the leftover width on each side: a frame 320 wide with a picker 280 wide
    // gives 20.
    const int margin = int((frame.width() - dimensInt("GENERAL_PICKER_WIDTH")) * 0.5);
    view->BaseActionView::initWithFrame(frame, margin, margin, anchor);
    // The observer holds the view weakly, so the subscription does not keep the panel alive.
    std::weak_ptr<SaveView> weak = view;
    view->mKeyboardObserver = foundation::NotificationCenter::defaultCenter().addObserver(
        kNotifyMetronomeCloseKeyboard, [weak](const foundation::Notification&) {
            if (auto self = weak.lock())
                self->closeKeyboard();
        });
    return view;
}

void SaveView::initSubviewsOfBorderView() {
    const double c = cornerCap();
    const double width = contentWidth();
    const double size = gIsIpad ? 25 : 13;
    const auto titleFont = graphics::Font::boldSystemFont(size);
    const auto blue = graphics::Color::fromHex("99c0ff");
    auto label = [&](const std::string& text, double x, double y, const graphics::Font& font,
                     const graphics::Color& colour) {
        auto l = ui::View::create<ui::Label>();
        l->setText(text);
        l->setFont(font);
        l->setTextColor(colour);
        l->setBackgroundColor(std::nullopt);
        // Empty text is measured as "X" so the label still gets one line's height, and the width
        // is capped at what remains of the content to the right of x.
        const auto s = graphics::measureText(text.empty() ? "X" : text, font);
        l->setFrame({x, y, std::min(s.width + 2, width - (x - c)), s.height});
        mBorderView->addSubview(l);
        return l;
    };
    auto name = label(saveText("Setlist name: "), c, c, titleFont, blue);
    const double boxHeight = CS_Extensions::imageWithName("button_general.png").size().height;
    auto box = ui::View::create<NinePatchImageView>();
    box->setImageName("settings_editbox.png");
    box->setFrame({c, name->frame().maxY() + 4, width, boxHeight});
    mBorderView->addSubview(box);
    // The clear key stands inside the box's right end, always shown; the name keeps clear of it.
    const auto clearImage = CS_Extensions::imageWithName("settings_button_clear.png");
    const graphics::Size clearSize = clearImage.size();
    mClearButton = ui::View::create<ui::Button>();
    mClearButton->setImage(clearImage);
    // The clear key is square: its side is the icon's longer side plus 12, but never taller than
    // the box.
    const double clearSide = std::min(boxHeight, std::max(clearSize.width, clearSize.height) + 12);
    mClearButton->setFrame({c + width - clearSide - c / 2, box->frame().midY() - clearSide / 2, clearSide, clearSide});
    mClearButton->addTarget(ui::ControlEventTouchUpInside,
                            weakCall(std::static_pointer_cast<SaveView>(shared_from_this()), &SaveView::refresh));
    mTextField = ui::View::create<UICustomTextField>();
    // The field starts half a corner cap inside the box and stops one cap short of the clear key.
    mTextField->setFrame({c + c / 2, box->frame().minY(), mClearButton->frame().minX() - c - c / 2, boxHeight});
    mTextField->setFont(titleFont);
    // Dark on the light edit box of the kit.
    mTextField->setTextColor(graphics::Color::fromHex("1d2733"));
    mTextField->setText(mList->defaultName());
    mTextField->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(
        std::static_pointer_cast<SaveView>(shared_from_this())));
    mBorderView->addSubview(mTextField);
    // The clear key is added after the field, so it lies on top of it.
    mBorderView->addSubview(mClearButton);

    double y = box->frame().maxY() + 6;
    // The values are read once, when the panel is built, so they do not follow changes made while
    // it is open.
    const std::string values[] = {std::to_string(metronomeBPM()) + " BPM",
                                  std::to_string(metronomeMeter()) + "/" + std::to_string(metronomeSubBeat())};
    const char* titles[] = {"Tempo: ", "Time signature: "};
    for (int i = 0; i < 2; ++i) {
        auto title = label(saveText(titles[i]), c, y, titleFont, blue);
        auto value = label(values[i], c + width / 2, y, titleFont, graphics::Color::white());
        // Each row starts 2 points below the taller of its title and its value.
        y = std::max(title->frame().maxY(), value->frame().maxY()) + 2;
    }
    auto title = label(saveText("Subdivision: "), c, y, titleFont, blue);
    auto note = std::make_shared<NoteGlyphView>();
    const double noteHeight = (gIsIpad ? 34 : 17) * 1.3;
    note->initWithFrame({c + width / 2, y, noteHeight * 1.6, noteHeight});
    note->setSubdivision(metronomeSubdivision());
    mBorderView->addSubview(note);
    y = std::max(title->frame().maxY(), note->frame().maxY()) + 2;
    addButtons({saveText("Save"), saveText("Cancel")}, y + 4);
}

void SaveView::closeKeyboard() {
    if (mTextField)
        mTextField->resignFirstResponder();
}

// The clear key empties both the text and the placeholder and brings the keyboard up for a new
// name.
void SaveView::refresh() {
    mTextField->setText("");
    mTextField->setPlaceholder("");
    mTextField->becomeFirstResponder();
    click();
}

bool SaveView::saveToFile() {
    SetlistEntry entry{mTextField->text(), metronomeBPM(), metronomeMeter(), metronomeSubBeat(), metronomeSubdivision()};
    const bool saved = mList->append(entry);
    // The field gets the default name back after every append, whether or not the save succeeded.
    mTextField->setText(mList->defaultName());
    if (!saved) {
        auto alert = CustomAlertView::create(saveText("The setlist could not be saved."), {saveText("Close")});
        alert->show();
    }
    return saved;
}

void SaveView::onClick(int tag) {
    // The keyboard closes first, and a blank name is replaced with the default before saving; a
    // failed save shows the alert, and the panel still closes.
    closeKeyboard();
    if (tag == kSave) {
        if (blank(mTextField->text()))
            mTextField->setText(mList->defaultName());
        saveToFile();
    }
    click();
    if (tag == kSave || tag == kSaveCancel)
        finish(false);
}

bool SaveView::textFieldShouldChangeCharactersInRange(ui::TextField& field, ui::TextRange range,
                                                      const std::string& replacement) {
    // The separator of the record's pieces never enters a name.
    if (replacement.find(SetlistEntry::kSeparator) != std::string::npos)
        return false;
    // A change is accepted while the text is shorter than kLongestName, or when it does not
    // lengthen the text. At the limit, typing "a" into an empty range is refused, and a backspace
    // (range length 1, replacement "") is allowed.
    return field.text().size() < SetlistEntry::kLongestName || range.length >= replacement.size();
}

bool SaveView::textFieldShouldReturn(ui::TextField& field) {
    // The return key only closes the keyboard; saving waits for the Save button.
    field.resignFirstResponder();
    return true;
}

void SaveView::textFieldDidEndEditing(ui::TextField& field) {
    // A name left blank gets the default name back when editing ends.
    if (blank(field.text()))
        field.setText(mList->defaultName());
}
