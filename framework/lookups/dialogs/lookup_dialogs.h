#pragma once

// The windows behind the choices of a classifier's element and of an address: installed once by the program.

namespace kivo::lookups {

/// Makes `TgxKlassList::GetKlassValue` open "Классификатор" and `TgxAddressList::GetAddressValue` open
/// "Адресная система". A classifier or address system that cannot be read is told in a message, as a cancelled
/// choice.
void installLookupDialogs();

} // namespace kivo::lookups
