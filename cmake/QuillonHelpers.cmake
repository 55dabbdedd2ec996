# Warnings are errors for our own code only.
function(quillon_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror -Wno-unused-parameter
    # GCC 12 reports false -Wrestrict warnings on std::string assignments at -O3.
    $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)
endfunction()

# quillon_library(NAME name ALIAS quillon::x SOURCES ... DEPENDS ...)
# Position-independent, as the GDAL module (a shared module) links the engine libraries too.
function(quillon_library)
  cmake_parse_arguments(QL "" "NAME;ALIAS" "SOURCES;DEPENDS" ${ARGN})
  add_library(${QL_NAME} STATIC ${QL_SOURCES})
  set_target_properties(${QL_NAME} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  add_library(${QL_ALIAS} ALIAS ${QL_NAME})
  target_include_directories(${QL_NAME} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${QL_NAME} PUBLIC ${QL_DEPENDS})
  quillon_warnings(${QL_NAME})
endfunction()
