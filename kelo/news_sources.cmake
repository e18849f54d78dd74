# News: story list and item details.
target_sources(kelo_objects PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/src/news_stories.cpp)
