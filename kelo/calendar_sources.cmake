# Calendar: normalisers, page parser, packaging and CSV, queries.
target_sources(kelo_objects PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/src/decimal_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/normalisers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/cell_words.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/calendar_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/calendar_parser.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/record_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/csv_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/atomic_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/packaging.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/calendar_queries.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/calendar_event_fields.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/embedded_events.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/embedded_fill.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/calendar_events.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/calendar_event_queries.cpp)
