#pragma once

#include <zip.h>

#include <memory>

// Owning handles for libzip objects. An archive handle discards unsaved changes when it goes;
// saving is always an explicit zip_close() on the released pointer.
struct ZipArchiveDiscard {
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
using ZipArchive = std::unique_ptr<zip_t, ZipArchiveDiscard>;

struct ZipSourceFree {
    void operator()(zip_source_t *source) const { zip_source_free(source); }
};
using ZipSource = std::unique_ptr<zip_source_t, ZipSourceFree>;
