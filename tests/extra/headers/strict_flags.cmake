# The warnings a strict user turns on, all of them errors: the public headers
# compile clean under them (headers.cmake, strict.cmake, install/check.cmake).
set(TEXTMODES_STRICT_FLAGS -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion -Wold-style-cast -Werror)
