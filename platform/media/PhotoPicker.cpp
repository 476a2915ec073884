/*
 * Lets the user choose a photo, either through the desktop portal's file chooser on a detached
 * thread or through the drawn PhotoPickerView sheet over the host view. pick shows the sheet at
 * once unless the front end has allowed the desktop chooser. Otherwise a thread runs askPortal on
 * a main context of its own, reads and decodes the chosen file, and posts the result to the main
 * run loop. There the result is dropped if the host is gone, turns into the sheet if no portal
 * answered, and otherwise goes to the handler, with an empty image on cancel or an unreadable
 * file.
 */
#include "platform/media/PhotoPicker.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/PhotoAlbum.h"

#include <gio/gio.h>

#include <atomic>
#include <random>
#include <string>
#include <thread>

namespace media::PhotoPicker {

namespace {

// Atomic because the front end sets it and pick reads it. Until it is set, every pick shows the
// sheet.
std::atomic<bool> gDesktopAllowed{false};

constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
// 64 << 20 is 67108864 bytes, the most read of a chosen file.
constexpr std::size_t kMaxPhotoBytes = 64u << 20;

// What the portal answered: a path, nothing picked, or no portal at all.
struct PortalAnswer {
    // Unavailable by default, so any step that fails before the portal answers falls back to the
    // sheet.
    enum class Kind { Picked, Cancelled, Unavailable } kind = Kind::Unavailable;
    std::string path;
};

std::string randomToken() {
    std::random_device device;
    // Up to nine digits after the prefix, such as "metrova123456789". Letters and digits only, as
    // an object path element needs.
    return "metrova" + std::to_string(device() % 1000000000u);
}

// The portal's request object path for our unique name and the token.
std::string requestPath(GDBusConnection* bus, const std::string& token) {
    // For example, the unique name ":1.42" becomes "1_42", giving
    // "/org/freedesktop/portal/desktop/request/1_42/<token>". Dots are not allowed in an object
    // path element.
    std::string sender = g_dbus_connection_get_unique_name(bus) + 1; // without the leading ':'
    for (char& c : sender)
        if (c == '.')
            c = '_';
    return std::string(kPortalPath) + "/request/" + sender + "/" + token;
}

struct Waiting {
    GMainLoop* loop = nullptr;
    PortalAnswer answer;
};

void onResponse(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
                gpointer data) {
    auto* waiting = static_cast<Waiting*>(data);
    guint32 response = 2;
    GVariant* results = nullptr;
    // The portal answers (u a{sv}). Only 0 carries a choice, and 2 stays if no number is read.
    g_variant_get(parameters, "(u@a{sv})", &response, &results);
    // A non-zero response, a missing URI, or a URI that is not a local file all count as Cancelled
    // rather than Unavailable, so the handler gets an empty image instead of the sheet.
    waiting->answer.kind = PortalAnswer::Kind::Cancelled;
    if (response == 0 && results) {
        const gchar** uris = nullptr;
        // "^a&s" gives an array that points into results. Only the array is freed here, and only
        // the first URI is used.
        if (g_variant_lookup(results, "uris", "^a&s", &uris) && uris && uris[0]) {
            if (gchar* path = g_filename_from_uri(uris[0], nullptr, nullptr)) {
                waiting->answer = {PortalAnswer::Kind::Picked, path};
                g_free(path);
            }
        }
        g_free(uris);
    }
    if (results)
        g_variant_unref(results);
    // Ends the g_main_loop_run in askPortal.
    g_main_loop_quit(waiting->loop);
}

// On the service thread, with a main context of its own: asks the portal and waits for its answer.
PortalAnswer askPortal(const std::string& title) {
    PortalAnswer unavailable;
    // Pushed as the thread default, so the signal subscription dispatches here and the loop below
    // runs only this context. Every return pops it and drops it.
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        if (error)
            g_error_free(error);
        g_main_context_pop_thread_default(context);
        g_main_context_unref(context);
        return unavailable;
    }
    Waiting waiting;
    waiting.loop = g_main_loop_new(context, FALSE);
    const std::string token = randomToken();
    // Subscribed before the call, so that an answer cannot slip past.
    guint subscription = g_dbus_connection_signal_subscribe(
        bus, kPortalName, "org.freedesktop.portal.Request", "Response", requestPath(bus, token).c_str(), nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE, onResponse,
        &waiting, nullptr);

    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
    g_variant_builder_add(&options, "{sv}", "modal", g_variant_new_boolean(TRUE));
    GVariantBuilder filter;
    g_variant_builder_init(&filter, G_VARIANT_TYPE("a(us)"));
    // The 1 marks each entry as a MIME type rather than a glob.
    g_variant_builder_add(&filter, "(us)", 1u, "image/jpeg");
    g_variant_builder_add(&filter, "(us)", 1u, "image/png");
    GVariantBuilder filters;
    g_variant_builder_init(&filters, G_VARIANT_TYPE("a(sa(us))"));
    g_variant_builder_add(&filters, "(s@a(us))", title.c_str(), g_variant_builder_end(&filter));
    g_variant_builder_add(&options, "{sv}", "filters", g_variant_builder_end(&filters));
    std::string folder = PhotoAlbum::folder();
    if (!folder.empty() && foundation::fileExists(folder)) {
        // Sent as a byte string with its terminating NUL counted.
        std::string bytes = folder;
        g_variant_builder_add(&options, "{sv}", "current_folder",
                              g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, bytes.c_str(), bytes.size() + 1, 1));
    }
    // The reply is only the request handle and is dropped. The 5000 ms limit bounds this call, not
    // the wait for Response.
    GVariant* reply = g_dbus_connection_call_sync(
        bus, kPortalName, kPortalPath, "org.freedesktop.portal.FileChooser", "OpenFile",
        g_variant_new("(ss@a{sv})", "", title.c_str(), g_variant_builder_end(&options)), G_VARIANT_TYPE("(o)"),
        G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
    PortalAnswer answer = unavailable;
    if (reply) {
        g_variant_unref(reply);
        // Blocks until onResponse quits the loop, with no time limit of its own.
        g_main_loop_run(waiting.loop);
        answer = waiting.answer;
    } else if (error) {
        foundation::logDebug(std::string("no desktop file chooser: ") + error->message);
        g_error_free(error);
    }
    // Unsubscribed before waiting goes out of scope, because the subscription holds its address.
    g_dbus_connection_signal_unsubscribe(bus, subscription);
    g_main_loop_unref(waiting.loop);
    g_object_unref(bus);
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
    return answer;
}

// Covers the host's bounds and lists the album as it is at this moment.
void showSheet(const std::shared_ptr<ui::View>& host, const PhotoPickerView::Texts& texts,
               PhotoPickerView::Handler handler) {
    host->addSubview(PhotoPickerView::create(host->bounds(), PhotoAlbum::imagePaths(), texts, std::move(handler)));
}

} // namespace

void setDesktopChooserAllowed(bool allowed) { gDesktopAllowed = allowed; }

void pick(const std::shared_ptr<ui::View>& host, const PhotoPickerView::Texts& texts,
          PhotoPickerView::Handler handler) {
    // Without a host or a handler, nothing happens and no handler is called.
    if (!host || !handler)
        return;
    if (!gDesktopAllowed) {
        showSheet(host, texts, std::move(handler));
        return;
    }
    // Weak, so an open dialog does not keep the host alive.
    std::weak_ptr<ui::View> weakHost = host;
    std::thread([weakHost, texts, handler = std::move(handler)]() mutable {
        PortalAnswer answer = askPortal(texts.title);
        graphics::Image photo;
        if (answer.kind == PortalAnswer::Kind::Picked) {
            foundation::ReadFailure failure;
            std::string why;
            // Capped at kMaxPhotoBytes. The log line reports the decoder's reason if the bytes
            // were read, otherwise the read failure's reason.
            auto bytes = foundation::readFile(answer.path, kMaxPhotoBytes, &failure);
            if (bytes)
                photo = graphics::Image::decode(*bytes, 1, &why);
            if (!photo)
                foundation::logError("cannot read the photo " +
                                     foundation::quotedForMessage(answer.path, 200) + ": " +
                                     (bytes ? why : failure.reason));
        }
        // Runs on the main thread, with the answer and photo copied into the closure.
        foundation::RunLoop::main().post([weakHost, texts, handler, answer, photo] {
            auto host = weakHost.lock();
            if (!host)
                return;
            // Falls back to the sheet with the same handler.
            if (answer.kind == PortalAnswer::Kind::Unavailable)
                showSheet(host, texts, handler);
            else
                handler(photo);
        });
    }).detach();
}

} // namespace media::PhotoPicker
