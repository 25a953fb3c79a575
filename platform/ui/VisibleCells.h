#pragma once
#include "platform/ui/IndexPath.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace ui {

// The cells a list shows, by index path, in index path order.
template <typename Cell>
class VisibleCells {
public:
    using Map = std::map<IndexPath, std::shared_ptr<Cell>>;

    std::shared_ptr<Cell> find(const IndexPath& ip) const {
        auto it = cells_.find(ip);
        return it == cells_.end() ? nullptr : it->second;
    }
    bool contains(const IndexPath& ip) const { return cells_.count(ip) > 0; }
    void insert(const IndexPath& ip, std::shared_ptr<Cell> cell) { cells_[ip] = std::move(cell); }
    std::size_t size() const { return cells_.size(); }
    typename Map::const_iterator begin() const { return cells_.begin(); }
    typename Map::const_iterator end() const { return cells_.end(); }

    std::vector<std::shared_ptr<Cell>> cells() const {
        std::vector<std::shared_ptr<Cell>> out;
        for (auto& [ip, cell] : cells_) out.push_back(cell);
        return out;
    }
    std::vector<IndexPath> indexPaths() const {
        std::vector<IndexPath> out;
        for (auto& [ip, cell] : cells_) out.push_back(ip);
        return out;
    }
    std::optional<IndexPath> indexPathOf(const Cell* cell) const {
        for (auto& [ip, c] : cells_)
            if (c.get() == cell) return ip;
        return std::nullopt;
    }

    // Forgets every cell and hands them back, for the reuse pool.
    std::vector<std::shared_ptr<Cell>> takeAll() {
        auto out = cells();
        cells_.clear();
        return out;
    }
    // Forgets the cells whose index path is not wanted and hands them back.
    std::vector<std::shared_ptr<Cell>> takeAllBut(const std::set<IndexPath>& wanted) {
        std::vector<std::shared_ptr<Cell>> out;
        for (auto it = cells_.begin(); it != cells_.end();) {
            if (wanted.count(it->first)) {
                ++it;
                continue;
            }
            out.push_back(it->second);
            it = cells_.erase(it);
        }
        return out;
    }

private:
    Map cells_;
};

}  // namespace ui
