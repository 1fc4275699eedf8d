# The user manual: the Markdown pages of Help/manual made into one HTML page beside the
# executable (Help/manual.html, what 使用说明 opens). Its pictures come from the target
# manual-shots, which builds a small program that opens the windows on the demo database
# under Xvfb; it is not part of the build or of the tests.

set(ERP_MANUAL_PAGES
    ${CMAKE_SOURCE_DIR}/Help/manual/01-安装与登录.md
    ${CMAKE_SOURCE_DIR}/Help/manual/02-客户订单全过程.md
    ${CMAKE_SOURCE_DIR}/Help/manual/03-各模块.md
    ${CMAKE_SOURCE_DIR}/Help/manual/04-备份与常见提示.md)
set(ERP_MANUAL_HTML ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/Help/manual.html)

find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
    add_custom_command(OUTPUT ${ERP_MANUAL_HTML}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/Help
        COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/cmake/manual_html.py ${ERP_MANUAL_HTML} ${ERP_MANUAL_PAGES}
        DEPENDS ${ERP_MANUAL_PAGES} ${CMAKE_SOURCE_DIR}/cmake/manual_html.py
        COMMENT "Making the user manual"
        VERBATIM)
    add_custom_target(manual ALL DEPENDS ${ERP_MANUAL_HTML})
else()
    message(STATUS "python3 not found: the user manual is not made")
endif()

add_executable(erp-manual-shots EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/scripts/manual_shots.cpp)
target_link_libraries(erp-manual-shots PRIVATE erp_app erp_scenario)
add_custom_target(manual-shots
    COMMAND sh ${CMAKE_SOURCE_DIR}/scripts/manual-shots.sh ${CMAKE_BINARY_DIR}
    DEPENDS erp erp-admin erp-manual-shots
    USES_TERMINAL
    VERBATIM)
