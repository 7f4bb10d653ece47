# Exact numbers: the decimal and fixed-point types, Delphi-compatible formatting of them.
list(APPEND velgor_platform_text_sources
  decimal.cpp
  currency.cpp
  delphi_format.cpp
)
