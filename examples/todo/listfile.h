// The to-do list's file, kept safe: what is read, what may be written over,
// and the save itself. Nothing here draws or asks: the screen side (todo.cpp)
// turns each answer into a message or a question, so these carry over to any
// other way of showing the list.
//
// The file is UTF-8 text, one item per line (a CR before the line end is
// dropped); every item is kept as its bytes, whatever its length or its
// characters, and saved byte for byte.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <textmodes/platform/files/fileid.h>

namespace todo {

// The file as the list last read or saved it.
struct ListFile {
    std::string path;
    pf::FileStamp stamp;        // what stood at the path then (nothing: a new list)
    std::size_t lines = 0;      // the lines the file held then
    std::size_t notHeld = 0;    // of those, the ones memory could not hold as items
    bool notRead = false;       // something stood there that could not be read
    bool notPlain = false;      // a folder, a device, a pipe or a socket stood there
    int error = 0;              // the I/O error of the read, or 0
};

// Reads the file at file.path into `items` (empty first) and notes what it
// found. A name that is not a plain file is not opened (a pipe would wait for
// a writer for ever). Memory running out on the way is no end of the
// program: the items read so far are kept, and the lines after them counted.
void load(ListFile& file, std::vector<std::string>& items);

// What stands in the way of a save, worst first: a name that is not a plain
// file refuses it; the others ask the user first.
enum class Hazard {
    None,
    NotPlain,       // now or when read: never written over
    NotRead,        // the file could not be read: a save replaces what no one saw
    ItemsNotHeld,   // a save would lose file.notHeld lines
    ChangedSince,   // another program changed, replaced or removed the file since it was read or saved
};
std::vector<Hazard> hazards(const ListFile& file);

// What a save did.
struct Saved {
    bool inPlace = false;   // the name holds the new file (the list was saved)
    int error = 0;          // the I/O error (0: none); with inPlace, one after the file took its name
};

// Writes the items to a private new file beside the name and renames it into
// place (the old file stays whole until the new one is complete; the file
// keeps its permission bits). A failure, whatever its cause, leaves the
// program and the items as they were and is told in `error`. After a save the
// file's stamp is the new one.
Saved save(ListFile& file, const std::vector<std::string>& items);

// The I/O error as a user reads it.
std::string_view errorText(int error);

}  // namespace todo
