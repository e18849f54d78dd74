# News: story list and item details.
target_sources(kelo_objects PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/src/news_section.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/news_items.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/news_link.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/news_stories.cpp
  ${CMAKE_CURRENT_LIST_DIR}/src/news_details.cpp)
