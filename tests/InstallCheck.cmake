# Installs the build into PREFIX and runs the installed quillon-cli on INPUT into a GeoPackage,
# reprojected: it must find the GDAL module where `cmake --install` put it, with nothing pointing
# it there. Fails unless the conversion exits with 0 and writes its output.
#   cmake -DBUILD=dir -DPREFIX=dir -DINPUT=field.asc -P InstallCheck.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
  RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT code STREQUAL "0")
  message(FATAL_ERROR "cmake --install ${BUILD} --prefix ${PREFIX} exited with ${code}: ${err}")
endif()
file(GLOB_RECURSE modules ${PREFIX}/*/quillon-gdal.so)
if(NOT modules MATCHES "/quillon/quillon-gdal.so")
  message(FATAL_ERROR "no quillon/quillon-gdal.so under ${PREFIX}: ${modules}")
endif()
if(EXISTS ${PREFIX}/bin/quillon-gdal.so)
  message(FATAL_ERROR "the module went beside the programs, where the build tree keeps it")
endif()
set(output ${PREFIX}/field.gpkg)
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=QUILLON_GDAL_MODULE XDG_CONFIG_HOME=${PREFIX}/config
    ${PREFIX}/bin/quillon-cli convert ${INPUT} ${output} --s-crs EPSG:32615 --t-crs EPSG:4326 -q
  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code STREQUAL "0" OR NOT EXISTS ${output})
  message(FATAL_ERROR "the installed quillon-cli exited with ${code}\nstdout: ${out}\nstderr: ${err}")
endif()
