# Libraries of the non-toolkit platform layer (HTTP, the stand-in script
# engine of the headless web frame).
find_package(CURL REQUIRED)
pkg_check_modules(DUKTAPE REQUIRED IMPORTED_TARGET duktape)
target_link_libraries(ux_core PUBLIC CURL::libcurl PkgConfig::DUKTAPE)
