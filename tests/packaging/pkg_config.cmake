# cmake -DPREFIX=<installed tree> -DMOVED=<folder> -DMAKE=<make> -DCONSUMER=<tests/consumer>
#       -DOUT=<folder> -P pkg_config.cmake
#
# The installed tree moved elsewhere: a Make-based project still finds the
# header through pkg-config, builds against it and runs.
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${MOVED} ${OUT})
file(COPY ${PREFIX}/ DESTINATION ${MOVED})
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${MOVED}/share/pkgconfig
        ${MAKE} -C ${CONSUMER} OUT=${OUT}
    COMMAND_ECHO STDOUT COMMAND_ERROR_IS_FATAL ANY)
