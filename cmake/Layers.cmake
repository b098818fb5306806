# The platform's layers, and the rule that makes their order real: a target
# sees the headers of a layer only when it links that layer.
#
# No target has the source tree itself on its include path. Each layer gets
# an include root of its own in the build folder, holding one link to its
# folder ("platform/graphics" -> the source's platform/graphics), and puts
# that root on the include path of whoever links it. A header is still
# written as "platform/graphics/surface.h", but a file of a layer that does
# not link graphics finds no such header and does not compile.
#
# The shared declarations in platform/include (types, constants, the Gpi,
# Win and Dos calls) are visible to every layer; who implements a call is
# checked at link time instead: every layer is linked on its own, all of
# its objects, into a small program, so a call into a layer above it is an
# undefined reference that fails the build.

# vortane_include_root(NAME VAR LINKS path=source ...): makes the include
# root NAME in the build folder, each path in it a link to source (relative
# to the source tree), and stores the root's folder in VAR.
function(vortane_include_root name var)
  cmake_parse_arguments(R "" "" "LINKS" ${ARGN})
  set(root ${CMAKE_BINARY_DIR}/include-roots/${name})
  file(REMOVE_RECURSE ${root})
  foreach(link IN LISTS R_LINKS)
    string(REPLACE "=" ";" parts ${link})
    list(GET parts 0 path)
    list(GET parts 1 source)
    get_filename_component(parent ${root}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${source} ${root}/${path} SYMBOLIC)
  endforeach()
  set(${var} ${root} PARENT_SCOPE)
endfunction()

# vpm_layer(NAME SOURCES ... [BELOW layer...] [LIBS library...]
#           [HEADERS path=source ...]): the platform layer vpm_NAME, a
# static library of its sources (relative to platform/NAME). It links the
# layers BELOW it (and through them theirs) and the outside libraries LIBS,
# which only its own sources see. Its root holds platform/NAME and the
# extra HEADERS links.
function(vpm_layer name)
  cmake_parse_arguments(L "" "" "SOURCES;BELOW;LIBS;HEADERS" ${ARGN})
  list(TRANSFORM L_SOURCES PREPEND ${CMAKE_SOURCE_DIR}/platform/${name}/)
  add_library(vpm_${name} STATIC ${L_SOURCES})
  vortane_include_root(${name} root LINKS platform/${name}=platform/${name} ${L_HEADERS})
  target_include_directories(vpm_${name} PUBLIC ${root})
  list(TRANSFORM L_BELOW PREPEND vpm_)
  target_link_libraries(vpm_${name} PUBLIC vpm_api ${L_BELOW} PRIVATE ${L_LIBS})

  # The layer alone: every object of it, and what it links, into a program
  # that does nothing. It links only when the layer needs nothing above it.
  add_executable(vpm_${name}_links_alone ${CMAKE_SOURCE_DIR}/cmake/layer_links_alone.cpp)
  target_link_libraries(vpm_${name}_links_alone PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,vpm_${name}>")
endfunction()
