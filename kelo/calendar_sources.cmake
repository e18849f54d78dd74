# Calendar: normalisers, page parser, packaging and CSV, queries.
target_sources(kelo_objects PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/src/calendar_queries.cpp)
