#pragma once
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ui {

// The cells a list keeps for reuse, by reuse identifier, and the builders that make new ones.
// Cell needs reuseIdentifier(), setReuseIdentifier() and prepareForReuse().
template <typename Cell>
class ReusePool {
public:
    using Builder = std::function<std::shared_ptr<Cell>()>;

    void registerCell(const std::string& identifier, Builder builder) { builders_[identifier] = std::move(builder); }

    // A pooled cell (prepared for reuse), else a new one from the registered builder, else nullptr.
    std::shared_ptr<Cell> dequeue(const std::string& identifier) {
        auto pooled = pool_.find(identifier);
        if (pooled != pool_.end() && !pooled->second.empty()) {
            auto cell = pooled->second.back();
            pooled->second.pop_back();
            cell->prepareForReuse();
            return cell;
        }
        auto it = builders_.find(identifier);
        if (it == builders_.end() || !it->second) return nullptr;
        auto cell = it->second();
        if (cell && cell->reuseIdentifier().empty()) cell->setReuseIdentifier(identifier);
        return cell;
    }

    // Keeps a cell that left the screen; one without an identifier is let go.
    void enqueue(const std::shared_ptr<Cell>& cell) {
        if (cell->reuseIdentifier().empty()) return;
        auto& pool = pool_[cell->reuseIdentifier()];
        // Lists that make a new cell for every row never take from the pool; keep it bounded.
        if (pool.size() < kMaxPooledCells) pool.push_back(cell);
    }

private:
    static constexpr std::size_t kMaxPooledCells = 64;  // per reuse identifier
    std::map<std::string, Builder> builders_;
    std::map<std::string, std::vector<std::shared_ptr<Cell>>> pool_;
};

}  // namespace ui
