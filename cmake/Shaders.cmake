# The GPU renderer's shaders: GLSL sources compiled to SPIR-V at build time,
# each checked by the validator, then carried by the program as byte arrays.
# There is no DXIL compiler on this platform, so the Direct3D 12 form is not built.
find_program(GLSLANG_VALIDATOR glslangValidator)
find_program(SPIRV_VAL spirv-val)
if(NOT GLSLANG_VALIDATOR OR NOT SPIRV_VAL)
  message(FATAL_ERROR "glslangValidator and spirv-val are needed to build the shaders "
                      "(Debian packages glslang-tools and spirv-tools; scripts/setup.sh installs them)")
endif()

# yrra_spirv_shaders(target OUTPUT file.cpp SOURCES a.vert b.frag ...): adds the
# generated source, which defines kSpirv_<stem>_<stage> and its size, to target.
function(yrra_spirv_shaders target)
  cmake_parse_arguments(ARG "" "OUTPUT" "SOURCES" ${ARGN})
  set(spvs)
  foreach(src ${ARG_SOURCES})
    get_filename_component(name ${src} NAME)
    set(spv ${CMAKE_CURRENT_BINARY_DIR}/shaders/${name}.spv)
    add_custom_command(
      OUTPUT ${spv}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/shaders
      COMMAND ${GLSLANG_VALIDATOR} -V --quiet ${src} -o ${spv}
      COMMAND ${SPIRV_VAL} ${spv}
      DEPENDS ${src}
      COMMENT "SPIR-V ${name}"
      VERBATIM)
    list(APPEND spvs ${spv})
  endforeach()
  add_custom_command(
    OUTPUT ${ARG_OUTPUT}
    COMMAND ${CMAKE_COMMAND} -DOUT=${ARG_OUTPUT} "-DINPUTS=${spvs}" -P ${CMAKE_SOURCE_DIR}/cmake/EmbedBytes.cmake
    DEPENDS ${spvs} ${CMAKE_SOURCE_DIR}/cmake/EmbedBytes.cmake
    COMMENT "Embedding the SPIR-V shaders"
    VERBATIM)
  target_sources(${target} PRIVATE ${ARG_OUTPUT})
endfunction()
