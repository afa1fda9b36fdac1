# The README and the docs/ pages: their links and anchors, a docs-test marker
# on every block, and the routine lists made from the public headers.
add_test(NAME docs.pages COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tests/docs/pages.py)
