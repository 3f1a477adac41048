#pragma once

// Host-side facts of DOS files, shared by the drive back end and the authoring tools (which read
// host folders directly): DOS attributes kept in the user.DOSATTRIB extended attribute (ASCII
// "0x%x", as other DOS emulators write it), read-only as the owner write permission, and packed
// dates in local time.

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

#include "platform/dos/types.h"

namespace platform::dos::host {

// Attributes of a host file: read-only from the mode, hidden/system/archive from the extended
// attribute, directory from the file type. None when the file does not exist.
std::optional<std::uint8_t> ReadAttributes(const std::string& host_path);
// false when the extended attribute cannot be written (ENOTSUP and the like); the read-only bit
// is applied to the mode in any case.
bool WriteAttributes(const std::string& host_path, std::uint8_t attributes);

// Local time <-> packed words (2-second resolution; years before 1980 clamp to 1980-01-01 00:00).
PackedDateTime ToPacked(std::time_t when);
std::time_t FromPacked(PackedDateTime stamp);
std::optional<PackedDateTime> ReadStamp(const std::string& host_path);
bool WriteStamp(const std::string& host_path, PackedDateTime stamp);

// Whether a name is a valid DOS 8.3 name (upper or lower case), and its upper-case form.
bool IsValidShortName(std::string_view name);
std::string ToUpperDos(std::string_view name);

}  // namespace platform::dos::host
