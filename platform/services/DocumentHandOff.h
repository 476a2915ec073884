#pragma once
// Hands a file to another application of the user's choice: the applications that the desktop's
// registry names for the file's type are offered in the drawn "open in" menu, and the chosen one is
// started with the file. The delegate hears each step: the menu about to appear, the menu gone, the
// sending begun and ended, or the chosen application refusing to start.

#include "platform/services/ApplicationRegistry.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {
class View;
}

namespace services {

class ApplicationChooserView;
class DocumentHandOff;

class DocumentHandOffDelegate {
public:
    virtual ~DocumentHandOffDelegate() = default;
    virtual void documentHandOffWillPresentOpenInMenu(DocumentHandOff&) {}
    virtual void documentHandOffDidDismissOpenInMenu(DocumentHandOff&) {}
    virtual void documentHandOffWillBeginSending(DocumentHandOff&, const std::string& /*application*/) {}
    virtual void documentHandOffDidEndSending(DocumentHandOff&, const std::string& /*application*/) {}
    // The chosen application could not be started; the file went nowhere.
    virtual void documentHandOffDidFailSending(DocumentHandOff&, const std::string& /*error*/) {}
};

class DocumentHandOff : public std::enable_shared_from_this<DocumentHandOff> {
public:
    // typeIdentifier is the file's MIME type; a type no application is registered for offers none.
    static std::shared_ptr<DocumentHandOff> create(std::string path, std::string typeIdentifier);

    const std::string& path() const { return mPath; }
    const std::string& typeIdentifier() const { return mType; }
    void setDelegate(std::weak_ptr<DocumentHandOffDelegate> delegate) { mDelegate = std::move(delegate); }

    // Puts the menu over the view, filling it. False, with nothing shown, when no application takes
    // the file or a menu is already up.
    bool presentOpenInMenu(const std::shared_ptr<ui::View>& over);
    // Takes the menu down as Cancel would.
    void dismissMenu();
    const std::shared_ptr<ApplicationChooserView>& menu() const { return mMenu; }

private:
    void onChoice(int index);

    std::string mPath;
    std::string mType;
    std::weak_ptr<DocumentHandOffDelegate> mDelegate;
    std::vector<RegisteredApplication> mApplications;
    std::shared_ptr<ApplicationChooserView> mMenu;
};

} // namespace services
