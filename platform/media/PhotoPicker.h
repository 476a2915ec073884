#pragma once
// Lets the user pick a photo: through the desktop portal's file chooser where one runs (a window on
// a desktop session), else with the drawn sheet of the album's pictures (PhotoPickerView) over the
// host view. The answer comes on the main thread, and only while the host view lives.

#include "platform/media/PhotoPickerView.h"

#include <memory>

namespace media::PhotoPicker {

// Whether the desktop's file chooser may be asked: set by the front end (a window may open dialogs,
// a headless run never does, so that its scripts always see the same screen).
void setDesktopChooserAllowed(bool allowed);

// The handler receives the photo, or no image when the user cancelled.
void pick(const std::shared_ptr<ui::View>& host, const PhotoPickerView::Texts& texts,
          PhotoPickerView::Handler handler);

} // namespace media::PhotoPicker
