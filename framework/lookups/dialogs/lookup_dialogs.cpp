#include "framework/lookups/dialogs/lookup_dialogs.h"

#include "framework/lookups/addresses.h"
#include "framework/lookups/dialogs/address_form.h"
#include "framework/lookups/dialogs/tree_elements_form.h"
#include "framework/lookups/klasses.h"
#include "framework/ui/qt_ui.h"

namespace kivo::lookups {

void installLookupDialogs() {
    TgxKlassList::SetKlassChooser([](TgxKlassList& list, const Variant& klassId, qint64 elementId) -> qint64 {
        try {
            return chooseKlassElement(list, klassId, elementId);
        } catch (const EgxKlass& error) {
            QtUi().Note(error.message(), DialogType::Error);
        } catch (const EgxException& error) {
            // The database's own text follows what could not be done.
            QtUi().Note("Не удалось прочитать классификатор из базы данных.\n\n" + error.message(), DialogType::Error);
        }
        return -1;
    });
    TgxAddressList::SetAddressChooser([](TgxAddressList& list, int id) {
        try {
            return chooseAddressElement(list, id);
        } catch (const EgxAddress& error) {
            QtUi().Note(error.message(), DialogType::Error);
        } catch (const EgxException& error) {
            QtUi().Note("Не удалось прочитать адресную систему из базы данных.\n\n" + error.message(),
                        DialogType::Error);
        }
        return -1;
    });
}

} // namespace kivo::lookups
