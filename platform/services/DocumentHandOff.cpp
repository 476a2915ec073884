/*
 * Shows a menu of the applications registered for the file's type, then starts the chosen one with
 * the file and tells the delegate each step. The menu's callback holds only a weak reference, so a
 * hand-off that has been released ignores a late choice. A set mMenu marks a menu as up, and
 * onChoice clears it before calling the delegate. Any index outside the application list, as from
 * Cancel, ends as a dismissal with no application started.
 */
#include "platform/services/DocumentHandOff.h"

#include "platform/services/ApplicationChooserView.h"

namespace services {

std::shared_ptr<DocumentHandOff> DocumentHandOff::create(std::string path, std::string typeIdentifier) {
    auto handOff = std::make_shared<DocumentHandOff>();
    handOff->mPath = std::move(path);
    handOff->mType = std::move(typeIdentifier);
    return handOff;
}

bool DocumentHandOff::presentOpenInMenu(const std::shared_ptr<ui::View>& over) {
    if (!over || mMenu)
        return false;
    // Kept for onChoice: the menu's names are built in this same order, so menu row i is
    // mApplications[i].
    mApplications = ApplicationRegistry::shared()->applicationsForType(mType);
    if (mApplications.empty())
        return false;
    std::vector<std::string> names;
    for (const auto& application : mApplications)
        names.push_back(application.name);
    if (auto delegate = mDelegate.lock())
        delegate->documentHandOffWillPresentOpenInMenu(*this);
    std::weak_ptr<DocumentHandOff> weakSelf = weak_from_this();
    mMenu = ApplicationChooserView::create(over->bounds(), std::move(names), [weakSelf](int index) {
        if (auto self = weakSelf.lock())
            self->onChoice(index);
    });
    over->addSubview(mMenu);
    return true;
}

void DocumentHandOff::dismissMenu() {
    // -1 lies outside the application list, which onChoice takes as a dismissal.
    if (mMenu)
        mMenu->choose(-1);
}

void DocumentHandOff::onChoice(int index) {
    // The delegate may let go of this hand-off in any of its calls.
    auto keepAlive = shared_from_this();
    if (mMenu) {
        mMenu->removeFromSuperview();
        mMenu.reset();
    }
    auto delegate = mDelegate.lock();
    if (index < 0 || index >= int(mApplications.size())) {
        if (delegate)
            delegate->documentHandOffDidDismissOpenInMenu(*this);
        return;
    }
    // A copy, not a reference: once mMenu is cleared, the delegate may present a new menu, which
    // replaces mApplications.
    const RegisteredApplication application = mApplications[std::size_t(index)];
    if (delegate)
        delegate->documentHandOffWillBeginSending(*this, application.name);
    if (delegate)
        delegate->documentHandOffDidDismissOpenInMenu(*this);
    std::string error;
    // The registry fills error on failure; when it leaves error empty, the delegate hears the
    // application's name instead.
    const bool opened = ApplicationRegistry::shared()->open(application.id, mPath, error);
    if (!delegate)
        return;
    if (opened)
        delegate->documentHandOffDidEndSending(*this, application.name);
    else
        delegate->documentHandOffDidFailSending(*this, error.empty() ? application.name : error);
}

} // namespace services
