# Sources of the HTML tree, added to the fxcore library.
target_sources(fxcore PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/document.cpp)
