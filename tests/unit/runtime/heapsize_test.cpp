// The heap's size in a build with the default setting, and its figures.
#include <gtest/gtest.h>

#include <textmodes/platform/runtime/heap.h>

namespace {

TEST(HeapSize, TheDefaultBuildHasTheDocumentedSize) {
    EXPECT_EQ(pf::heapSize(), pf::kHeapSizeDefault);
    EXPECT_EQ(pf::kHeapSizeDefault, 1073741824u);
    EXPECT_LE(pf::heapMemAvail(), pf::heapSize());
    EXPECT_LE(pf::heapMaxAvail(), pf::heapMemAvail());
}

}  // namespace
