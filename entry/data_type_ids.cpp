#include <entry/data_type_ids.h>

namespace entry {

int classIdToDataTypeId(const qyArray *a) {
  if (!a) return -10;
  switch (qyGetClassID(a)) {
    case qyLOGICAL_CLASS: return 8;
    case qyDOUBLE_CLASS: return 0;
    case qySINGLE_CLASS: return 1;
    case qyINT8_CLASS: return 2;
    case qyUINT8_CLASS: return 3;
    case qyINT16_CLASS: return 4;
    case qyUINT16_CLASS: return 5;
    case qyINT32_CLASS: return 6;
    case qyUINT32_CLASS: return 7;
    default: return -10;
  }
}

}  // namespace entry
