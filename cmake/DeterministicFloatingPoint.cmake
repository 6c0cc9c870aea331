# The filter arithmetic must give the same bits on every machine and at every optimisation
# level: no fused multiply-add contraction (it rounds once where the formulas round twice).
add_library(zel_deterministic_fp INTERFACE)
target_compile_options(zel_deterministic_fp INTERFACE
    $<$<OR:$<CXX_COMPILER_ID:GNU>,$<CXX_COMPILER_ID:Clang>>:-ffp-contract=off>)
