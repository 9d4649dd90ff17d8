#pragma once

#include <zip.h>

#include <algorithm>
#include <memory>
#include <string>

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

// Reads an opened member to its end into `bytes` and closes it. The size the package's directory
// declares is not trusted for the memory taken (a damaged package may declare gigabytes); a read
// error, a checksum mismatch or data of another size than `declared` gives false.
inline bool readMember(zip_file_t *file, zip_uint64_t declared, std::string &bytes)
{
    bytes.clear();
    bytes.reserve(size_t(std::min<zip_uint64_t>(declared, 1 << 20)));
    char chunk[1 << 16];
    zip_int64_t read = 0;
    while (bytes.size() <= declared && (read = zip_fread(file, chunk, sizeof chunk)) > 0)
        bytes.append(chunk, size_t(read));
    const bool closed = zip_fclose(file) == 0; // reports a checksum mismatch
    return read >= 0 && closed && bytes.size() == declared;
}
