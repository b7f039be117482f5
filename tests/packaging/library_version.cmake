# cmake -DVERSION=<the project's version> -DPROPERTIES=<library.properties> -P library_version.cmake
#
# The Arduino IDE reads library.properties as it stands, so its version is
# held equal to the project's here rather than written at configure time.
cmake_minimum_required(VERSION 3.25)
file(STRINGS ${PROPERTIES} versions REGEX "^version=")
if(NOT versions STREQUAL "version=${VERSION}")
    message(FATAL_ERROR "${PROPERTIES} says '${versions}'; the project is version ${VERSION}")
endif()
