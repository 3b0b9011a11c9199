# The bare solver (bench/bare_solver.cpp), the yardstick of the whole
# session's benchmark, which a test of tests/e2e keeps honest: it is built
# where either is, on an x86-64 processor (it computes with the x87).
include_guard(GLOBAL)
if(TALVORIN_HAS_X87)
  add_executable(bare_solver ${CMAKE_CURRENT_LIST_DIR}/bare_solver.cpp)
  target_link_libraries(bare_solver PRIVATE talvorin_warnings)
endif()
