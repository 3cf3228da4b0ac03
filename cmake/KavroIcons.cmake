# The programs' icons (resources/icons, drawn for the project). A program
# builds them in as :/icons/<name>.svg for its window icon; Qt draws them with
# its SVG plugins (package libqt6svg6).
set(KAVRO_PROGRAM_ICONS ${PROJECT_SOURCE_DIR}/resources/icons/kavro-teamorder2.svg
                        ${PROJECT_SOURCE_DIR}/resources/icons/kavro-cardpair2.svg)

# kavro_add_icons(TARGET): builds the icons into the target.
function(kavro_add_icons target)
  qt_add_resources(${target} "kavro_icons" PREFIX "/icons"
                   BASE ${PROJECT_SOURCE_DIR}/resources/icons FILES ${KAVRO_PROGRAM_ICONS})
endfunction()
