# cmake -DREADME=<README.md> -DPACKAGES=<tools/debian-packages> -P readme_packages.cmake
#
# The Debian packages are listed once, a name a line, in tools/debian-packages,
# which CI installs from; the README's `apt-get install` line must name the
# same packages in the same order.
cmake_minimum_required(VERSION 3.25)

file(STRINGS ${PACKAGES} listed REGEX "^[^#]")
file(STRINGS ${README} lines REGEX "apt-get install ")
list(LENGTH lines count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "README.md has ${count} apt-get install lines; it shows one")
endif()
string(REGEX REPLACE "^.*apt-get install +" "" shown "${lines}")
string(REGEX REPLACE " +" ";" shown "${shown}")
if(NOT shown STREQUAL listed)
    list(JOIN listed " " listed)
    list(JOIN shown " " shown)
    message(FATAL_ERROR "README.md installs:\n  ${shown}\n${PACKAGES} lists:\n  ${listed}")
endif()
