# One static library per layer, built from every source below its folder.
# A layer links the layer above it publicly, so dependencies point one way.
function(lestra_layer name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.c)
  set(target lestra_${name})
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    foreach(dep IN LISTS ARGN)
      target_link_libraries(${target} PUBLIC lestra_${dep})
    endforeach()
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    foreach(dep IN LISTS ARGN)
      target_link_libraries(${target} INTERFACE lestra_${dep})
    endforeach()
  endif()
endfunction()

# One test program per layer: tests/<layer>/*.cpp, linked with that layer.
function(lestra_test_suite layer)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${layer}/*.cpp)
  if(NOT sources)
    return()
  endif()
  set(target lestra_tests_${layer})
  add_executable(${target} ${sources})
  set(lib lestra_${layer})
  if(NOT TARGET ${lib})
    set(lib lestra_app)
  endif()
  target_link_libraries(${target} PRIVATE ${lib} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_definitions(${target} PRIVATE
    LESTRA_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    LESTRA_SHARED_FIXTURES="${CMAKE_SOURCE_DIR}/../shared/fixtures"
    LESTRA_TEST_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/fixtures"
    LESTRA_EXE="$<TARGET_FILE:lestra>")
  add_dependencies(${target} lestra)
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600)
endfunction()
