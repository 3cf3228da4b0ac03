# The programs' icons (resources/icons, drawn for the project). A program
# builds them in as :/icons/<name>.svg for its window icon; Qt draws them with
# its SVG plugins (package libqt6svg6).
# The folder is found from this file, so that a build with another project
# above the parts (the fuzz build) finds it too.
cmake_path(SET KAVRO_ICON_DIR NORMALIZE ${CMAKE_CURRENT_LIST_DIR}/../resources/icons)
set(KAVRO_PROGRAM_ICONS ${KAVRO_ICON_DIR}/kavro-teamorder2.svg ${KAVRO_ICON_DIR}/kavro-cardpair2.svg)

# kavro_add_icons(TARGET): builds the icons into the target.
function(kavro_add_icons target)
  qt_add_resources(${target} "kavro_icons" PREFIX "/icons"
                   BASE ${KAVRO_ICON_DIR} FILES ${KAVRO_PROGRAM_ICONS})
endfunction()
