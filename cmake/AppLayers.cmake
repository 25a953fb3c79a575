# The merchant app in layers, one static library per folder, each linking only the layers
# below it: net <- app (the kit) <- account, orders, shop, wallet <- shell.
# scripts/check-includes keeps the sources to the same order.
function(morvela_layer target folder)
  morvela_sources(srcs ${folder})
  add_library(${target} STATIC ${srcs})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARGN})
endfunction()

morvela_layer(morvela_net net platform_services platform_ui platform_base PkgConfig::NETTLE)
morvela_layer(morvela_kit app morvela_net)
morvela_layer(morvela_account account morvela_kit)
morvela_layer(morvela_orders orders morvela_kit)
morvela_layer(morvela_shop shop morvela_kit)
morvela_layer(morvela_wallet wallet morvela_kit)
morvela_layer(morvela_shell shell morvela_account morvela_orders morvela_shop morvela_wallet)

# The whole app, as the simulator, the tests and the benchmarks link it.
add_library(morvela_app INTERFACE)
target_link_libraries(morvela_app INTERFACE morvela_shell)
