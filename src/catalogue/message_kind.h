#pragma once
/// @file The kind of a message for the pilot: the catalogue words some, the interface shows all.

namespace avelko {

/// @brief What a message tells the pilot; an error stays up long enough to be read, and work
/// under way stays up until its outcome replaces it.
enum class MessageKind { information, error, underWay };

}  // namespace avelko
