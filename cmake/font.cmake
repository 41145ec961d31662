# Fonts made by tools/mkfont while building.
#
#   orv_make_font(<target> <output dir> <name> <font file> [<mkfont option>...])
# writes <output dir>/<name>.font and <output dir>/<name>.png from the
# TrueType font, and makes <target> a custom target (part of "all") that
# builds them; whatever reads the files adds a dependency on <target>.
#
#   orv_make_ui_font(<target> <output dir>)
# makes the launcher's UI font, "pallimo.font" with "pallimo.png": DejaVu
# Sans (fonts-dejavu-core) at 64 pixels per em, codes 32-126, as a distance
# field of spread 8, which data/distancefield.tech draws.

find_file(ORV_DEJAVU_SANS DejaVuSans.ttf
    PATHS /usr/share/fonts /usr/local/share/fonts
    PATH_SUFFIXES truetype/dejavu dejavu TTF truetype)

function(orv_make_font target output_dir name font_file)
    set(outputs ${output_dir}/${name}.font ${output_dir}/${name}.png)
    add_custom_command(OUTPUT ${outputs}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${output_dir}
        COMMAND mkfont ${font_file} ${output_dir}/${name} ${ARGN}
        DEPENDS mkfont ${font_file}
        COMMENT "Making the font ${name} of ${font_file}"
        VERBATIM)
    add_custom_target(${target} ALL DEPENDS ${outputs})
endfunction()

function(orv_make_ui_font target output_dir)
    if(NOT ORV_DEJAVU_SANS)
        message(FATAL_ERROR "DejaVuSans.ttf (fonts-dejavu-core) is needed for the UI font")
    endif()
    orv_make_font(${target} ${output_dir} pallimo ${ORV_DEJAVU_SANS} -s 64 -c 32-126 --distance-field 8)
endfunction()
