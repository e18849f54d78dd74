# Sources of the HTML tree, added to the fxcore library.
target_sources(fxcore PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/character_references.cpp
  ${CMAKE_CURRENT_LIST_DIR}/document.cpp
  ${CMAKE_CURRENT_LIST_DIR}/element_texts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/markup.hpp
  ${CMAKE_CURRENT_LIST_DIR}/markup_search.cpp
  ${CMAKE_CURRENT_LIST_DIR}/markup_words.cpp
  ${CMAKE_CURRENT_LIST_DIR}/named_descendants.cpp
  ${CMAKE_CURRENT_LIST_DIR}/named_references.cpp
  ${CMAKE_CURRENT_LIST_DIR}/open_elements.cpp
  ${CMAKE_CURRENT_LIST_DIR}/page_memory.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pending_text.hpp
  ${CMAKE_CURRENT_LIST_DIR}/raw_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/storage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/table_rows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stream_matcher.hpp
  ${CMAKE_CURRENT_LIST_DIR}/tree_builder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/utf8.cpp)
