# vortane_add_resources(TARGET SCRIPT [DEPENDS header...]): compiles a
# resource script with vrc at build time into a C++ source holding the
# binary resources and their table, as the object library TARGET. A binary
# linking it finds those resources by type and id.
function(vortane_add_resources target script)
  cmake_parse_arguments(R "" "" "DEPENDS" ${ARGN})
  get_filename_component(script ${script} ABSOLUTE)
  set(generated ${CMAKE_CURRENT_BINARY_DIR}/${target}.cpp)
  set(depfile ${CMAKE_CURRENT_BINARY_DIR}/${target}.d)
  add_custom_command(
    OUTPUT ${generated}
    COMMAND vrc -d ${depfile} -o ${generated} ${script}
    DEPENDS vrc ${script} ${R_DEPENDS}
    DEPFILE ${depfile}
    COMMENT "Compiling resources from ${script}"
    VERBATIM)
  add_library(${target} OBJECT ${generated})
  target_link_libraries(${target} PRIVATE vpm_base)
endfunction()
