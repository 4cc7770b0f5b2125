# The WebAssembly build of the game: one page (web/index.html), the module
# (pedalrush.js + .wasm), one data package of the images the title needs, the
# font and one sound set, a second package of the backgrounds that the page
# fetches once the title is up, and the music as loose files fetched when
# first played.
set(PEDALRUSH_NATIVE_BUILD "${CMAKE_SOURCE_DIR}/build" CACHE PATH
  "Native build tree whose generated images and sounds the web build ships")
set(PEDALRUSH_WEB_DIR "${CMAKE_BINARY_DIR}/web")
set(native "${PEDALRUSH_NATIVE_BUILD}")
if(NOT EXISTS "${native}/assets/assetgen.stamp")
  message(FATAL_ERROR "No generated assets in ${native}: build the native tree first (cmake --preset release && cmake --build --preset release)")
endif()

set_target_properties(pedalrush PROPERTIES
  SUFFIX ".js"
  RUNTIME_OUTPUT_DIRECTORY "${PEDALRUSH_WEB_DIR}")
add_dependencies(pedalrush font)
# Box2D comes in by -l after the game's library (scripts/web-libs); the
# cross-compiling search does not look in the cache folder, so say where.
target_link_directories(pedalrush PRIVATE ${BOX2D_LIBRARY_DIRS})

# Written to a file, so that no shell between here and the linker eats the
# dollar signs of the names of SDL's JavaScript helpers.
set(js_funcs "${CMAKE_BINARY_DIR}/web-library-funcs.json")
file(WRITE "${js_funcs}" "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")

# Images may be recompressed for the download (cmake/web-images.sh); the
# copy in the build tree is what the page ships.
set(web_images "${CMAKE_BINARY_DIR}/web-images")
set(web_late "${CMAKE_BINARY_DIR}/web-late")
add_custom_command(OUTPUT "${web_images}/.stamp"
  COMMAND sh "${CMAKE_SOURCE_DIR}/cmake/web-images.sh" "${native}/images" "${web_images}" "${web_late}"
  DEPENDS "${native}/assets/assetgen.stamp" "${CMAKE_SOURCE_DIR}/cmake/web-images.sh"
  COMMENT "Preparing the images for the web")
# The first package's font holds the characters of Western names and of
# every text the game shows (outlines, hinting and kerning as they are, so
# each glyph draws as natively); the whole font comes with the backgrounds.
find_program(PYFTSUBSET pyftsubset REQUIRED)
set(web_font "${CMAKE_BINARY_DIR}/web-font/PedalRush.ttf")
add_custom_command(OUTPUT "${web_font}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/web-font"
  COMMAND ${PYFTSUBSET} "${PEDALRUSH_FONT}" "--unicodes=U+0020-007E,U+00A0-017F,U+2010-2027,U+2030-203A,U+20AC,U+2122"
    --legacy-kern --drop-tables+=GPOS,GSUB "--output-file=${web_font}"
  DEPENDS "${PEDALRUSH_FONT}"
  COMMENT "Cutting the font down for the first download")
add_custom_target(web_font DEPENDS "${web_font}")
add_dependencies(pedalrush web_font)
set(web_late_package "${PEDALRUSH_WEB_DIR}/pedalrush-late.data")
add_custom_command(OUTPUT "${web_late_package}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${web_late}/fonts"
  COMMAND ${CMAKE_COMMAND} -E copy "${PEDALRUSH_FONT}" "${web_late}/fonts/PedalRush.ttf"
  COMMAND python3 "${CMAKE_SOURCE_DIR}/cmake/web-pack.py" "${web_late}" "${web_late_package}"
  DEPENDS "${web_images}/.stamp" "${PEDALRUSH_FONT}" "${CMAKE_SOURCE_DIR}/cmake/web-pack.py"
  COMMENT "Packing the backgrounds and the whole font for after the title")
add_custom_target(web_images DEPENDS "${web_images}/.stamp" "${web_late_package}")
add_dependencies(pedalrush web_images)

target_link_options(pedalrush PRIVATE
  -fwasm-exceptions
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=67108864
  -sFORCE_FILESYSTEM=1
  -sEXPORTED_RUNTIME_METHODS=FS,UTF8ToString,ccall
  -sMAX_WEBGL_VERSION=2
  "SHELL:-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${js_funcs}"
  "SHELL:--preload-file ${web_images}@/images"
  "SHELL:--preload-file ${native}/audios/ios@/audios/ios"
  "SHELL:--preload-file ${web_font}@/fonts/PedalRush.ttf")
set_property(TARGET pedalrush APPEND PROPERTY LINK_DEPENDS "${web_images}/.stamp" "${native}/assets/assetgen.stamp"
  "${web_font}")

# The music as loose files beside the page, and the page itself.
add_custom_command(OUTPUT "${PEDALRUSH_WEB_DIR}/audios/.stamp"
  COMMAND sh "${CMAKE_SOURCE_DIR}/cmake/web-music.sh" "${native}/audios" "${PEDALRUSH_WEB_DIR}/audios"
  DEPENDS "${native}/assets/assetgen.stamp" "${CMAKE_SOURCE_DIR}/cmake/web-music.sh"
  COMMENT "Preparing the music for the web")
add_custom_command(OUTPUT "${PEDALRUSH_WEB_DIR}/index.html"
  COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_SOURCE_DIR}/web/index.html" "${PEDALRUSH_WEB_DIR}/index.html"
  DEPENDS "${CMAKE_SOURCE_DIR}/web/index.html")
# An installable app: its manifest, its service worker (offline play) and
# the icons the native build's generator drew.
set(web_app_files)
foreach(f manifest.webmanifest sw.js)
  add_custom_command(OUTPUT "${PEDALRUSH_WEB_DIR}/${f}"
    COMMAND ${CMAKE_COMMAND} -E copy "${CMAKE_SOURCE_DIR}/web/${f}" "${PEDALRUSH_WEB_DIR}/${f}"
    DEPENDS "${CMAKE_SOURCE_DIR}/web/${f}")
  list(APPEND web_app_files "${PEDALRUSH_WEB_DIR}/${f}")
endforeach()
foreach(size 192 512)
  add_custom_command(OUTPUT "${PEDALRUSH_WEB_DIR}/icon-${size}.png"
    COMMAND ${CMAKE_COMMAND} -E copy "${native}/web/icon-${size}.png" "${PEDALRUSH_WEB_DIR}/icon-${size}.png"
    DEPENDS "${native}/assets/assetgen.stamp")
  list(APPEND web_app_files "${PEDALRUSH_WEB_DIR}/icon-${size}.png")
endforeach()
add_custom_target(web_page ALL DEPENDS "${PEDALRUSH_WEB_DIR}/index.html" "${PEDALRUSH_WEB_DIR}/audios/.stamp"
  ${web_app_files})
