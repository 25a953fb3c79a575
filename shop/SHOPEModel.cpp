/*
 * Maps each back-end key of a promotion entry to the SHOPEModel field that takes it. The map is
 * built once, on the first call, and then shared by every later call.
 */
#include "shop/SHOPEModel.h"

const base::KeyMap<SHOPEModel>& SHOPEModel::keyMap() {
    static const base::KeyMap<SHOPEModel> map{{"sstitleimage", &SHOPEModel::S_sstitleimage},
                                              {"sscontent", &SHOPEModel::S_sscontent},
                                              {"sstitle", &SHOPEModel::S_sstitle},
                                              {"ssurl", &SHOPEModel::S_ssurl},
                                              {"sscontentimage", &SHOPEModel::S_sscontentimage}};
    return map;
}
