/*
 * Answers the registry questions from GIO. The shared registry starts as the base class, whose
 * answers are all empty or false, until setShared installs another. Each question lists the
 * desktop's applications anew and releases that list before returning.
 */
#include "platform/services/ApplicationRegistry.h"

#include "platform/foundation/SharedInstance.h"

#include <gio/gio.h>

namespace services {

namespace {

// The factory makes the base class, so shared() answers nothing until setShared is called.
foundation::SharedInstance<ApplicationRegistry> gShared{[] { return std::make_shared<ApplicationRegistry>(); }};

// "image/jpeg": a top-level type and a subtype of letters, digits and ".+-_" only. GIO would read
// other strings as file names or patterns.
bool isMimeType(const std::string& type) {
    // "image/jpeg" and "image/svg+xml" pass; "/jpeg", "image/" and "a/b/c" fail the slash tests,
    // and "text/x y" fails on the space.
    const auto slash = type.find('/');
    if (slash == std::string::npos || slash == 0 || slash + 1 == type.size() || type.find('/', slash + 1) != std::string::npos)
        return false;
    for (char ch : type)
        if (!(g_ascii_isalnum(ch) || ch == '/' || ch == '.' || ch == '+' || ch == '-' || ch == '_'))
            return false;
    return true;
}

// Owns a GList of application objects: each object is unreferenced and the list freed when it
// leaves scope, on every return path.
struct AppList {
    GList* list;
    ~AppList() { g_list_free_full(list, g_object_unref); }
};

} // namespace

std::shared_ptr<ApplicationRegistry> ApplicationRegistry::shared() {
    return gShared.get();
}

void ApplicationRegistry::setShared(std::shared_ptr<ApplicationRegistry> registry) {
    gShared.set(std::move(registry));
}

std::vector<RegisteredApplication> GioApplicationRegistry::applicationsForType(const std::string& mimeType) {
    std::vector<RegisteredApplication> result;
    if (!isMimeType(mimeType))
        return result;
    gchar* contentType = g_content_type_from_mime_type(mimeType.c_str());
    if (!contentType)
        return result;
    // The list may be null, which the loop treats as empty.
    AppList apps{g_app_info_get_all_for_type(contentType)};
    g_free(contentType);
    for (GList* item = apps.list; item; item = item->next) {
        auto* info = G_APP_INFO(item->data);
        // Applications hidden from menus (helpers, this application itself) are not offered.
        if (!g_app_info_should_show(info) || !g_app_info_get_id(info))
            continue;
        result.push_back({g_app_info_get_id(info), g_app_info_get_display_name(info)});
    }
    return result;
}

bool GioApplicationRegistry::open(const std::string& applicationId, const std::string& path, std::string& error) {
    AppList apps{g_app_info_get_all()};
    GAppInfo* chosen = nullptr;
    // chosen is borrowed from apps and stays valid until apps is destroyed at the end of this
    // function, after the launch.
    for (GList* item = apps.list; item && !chosen; item = item->next)
        if (const char* id = g_app_info_get_id(G_APP_INFO(item->data)); id && applicationId == id)
            chosen = G_APP_INFO(item->data);
    if (!chosen) {
        error = "no application is registered under " + applicationId;
        return false;
    }
    // The file travels as a file object, so its name is one argument of the program's command and
    // never read by a shell.
    GFile* file = g_file_new_for_path(path.c_str());
    // A one-element list on the stack; the file's reference is dropped right after the launch.
    GList files{file, nullptr, nullptr};
    GError* failure = nullptr;
    const bool launched = g_app_info_launch(chosen, &files, nullptr, &failure);
    g_object_unref(file);
    if (!launched) {
        // Uses GIO's own message when it gave one, otherwise a fixed reason; the error is cleared
        // either way.
        error = failure && failure->message ? failure->message : "the application did not start";
        g_clear_error(&failure);
    }
    return launched;
}

bool GioApplicationRegistry::handlesScheme(const std::string& scheme) {
    // An empty scheme passes this loop and is refused just below.
    for (char ch : scheme)
        if (!(g_ascii_isalnum(ch) || ch == '+' || ch == '-' || ch == '.'))
            return false;
    if (scheme.empty())
        return false;
    GAppInfo* handler = g_app_info_get_default_for_uri_scheme(scheme.c_str());
    if (!handler)
        return false;
    // Only whether a default handler exists matters; the reference GIO returned is dropped.
    g_object_unref(handler);
    return true;
}

} // namespace services
