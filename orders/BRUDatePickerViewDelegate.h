#pragma once
#include <string>

// Told the day the merchant picked in a BRUDatePickerView.
class BRUDatePickerViewDelegate {
public:
    virtual ~BRUDatePickerViewDelegate() = default;
    virtual void getSelectDate(const std::string& day, int type) = 0;
};
