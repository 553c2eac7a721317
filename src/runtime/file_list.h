// The files of a folder as a standard range. Generated headers carry this
// file from its guard on, X_Y made the version.
#include <cstddef>
#include <iterator>

#include "file.h"

#ifndef COUTIFY_FILE_LIST_X_Y_H
#define COUTIFY_FILE_LIST_X_Y_H
namespace coutify {
namespace vX_Y {
// The files of a folder, sorted by path, as a range of File.
struct FileList {
    const File *const *pBegin;
    const File *const *pEnd;
    // A standard forward iterator over the files.
    struct iterator {
        typedef ::std::forward_iterator_tag iterator_category;
        typedef File value_type;
        typedef ::std::ptrdiff_t difference_type;
        typedef const File *pointer;
        typedef const File &reference;
        const File *const *p;
        const File &operator*() const { return **p; }
        const File *operator->() const { return *p; }
        iterator &operator++() { ++p; return *this; }
        iterator operator++(int) { iterator it = *this; ++p; return it; }
        bool operator==(const iterator &other) const { return p == other.p; }
        bool operator!=(const iterator &other) const { return p != other.p; }
    };
    typedef iterator const_iterator;
    iterator begin() const { iterator it = { pBegin }; return it; }
    iterator end() const { iterator it = { pEnd }; return it; }
    unsigned long size() const { return static_cast<unsigned long>(pEnd - pBegin); }
};
}  // namespace vX_Y
using vX_Y::FileList;
}  // namespace coutify
#endif
