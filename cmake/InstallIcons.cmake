# Run by `cmake --install`: each size of the application's icon, drawn into the bundle at build time
# as icons/metrova_<n>.png, goes into the hicolor theme under the component identifier.
# METROVA_ICON_FOLDER, METROVA_ICON_THEME (below the prefix) and METROVA_APP_ID are set before.
file(GLOB icons "${METROVA_ICON_FOLDER}/metrova_*.png")
if(NOT icons)
  message(FATAL_ERROR "no icons in ${METROVA_ICON_FOLDER}: build first")
endif()
foreach(icon IN LISTS icons)
  string(REGEX REPLACE ".*metrova_([0-9]+)\\.png$" "\\1" size "${icon}")
  file(INSTALL "${icon}" DESTINATION "${CMAKE_INSTALL_PREFIX}/${METROVA_ICON_THEME}/${size}x${size}/apps"
       RENAME "${METROVA_APP_ID}.png")
endforeach()
