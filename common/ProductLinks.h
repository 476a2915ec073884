#pragma once
// Metrova's own addresses, kept in this one place. The desktop knows the application and its
// successor by their AppStream component identifiers, under the domain metrova.example, made up for
// this project (the reserved top-level name "example" belongs to no one, so no address here leads to
// a stranger). A store page is the identifier as an "appstream:" address, which the desktop's software
// centre opens. The build reads kApplicationComponentId from this file to name the desktop entry, the
// metainfo file and the icon it installs.

#include <string>
#include <string_view>

inline constexpr std::string_view kApplicationComponentId = "example.metrova.Metrova";
// The successor that the end-of-life notice recommends, "Metrova 2".
inline constexpr std::string_view kSuccessorComponentId = "example.metrova.Metrova2";
// The maker's profile page, which the About page's third button opens.
inline constexpr std::string_view kMakerProfileAddress = "https://metrova.example/maker";

// "appstream:" followed by the component identifier.
std::string storePageAddress(std::string_view componentId);
// Opens the component's store page, where the software centre also takes ratings and reviews; false
// when the address cannot be opened.
bool openStoreReviewPage(std::string_view componentId);
void openMakerProfile();
