/*
 * Registers two subcommands that describe the app's types: one prints a reference to stdout, the
 * other writes schema files. Registration only binds options and callbacks. The callbacks run
 * later, during parsing, when they fill the type registry first and report failure through the
 * shared exit status.
 */
#include "Commands.h"

#include "App/AppTypes.h"
#include "Platform/Host/SchemaFiles.h"
#include "Platform/Serialization/TypeReference.h"
#include "Platform/Serialization/TypeRegistry.h"
#include "Platform/Services/TextFile.h"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>
#include <memory>

void AddTypesCommand(CLI::App& app) {
    struct TypesOptions {
        std::string only;
        bool markdown = false;
    };
    // CLI11 keeps references to these fields and fills them after this function has returned. The
    // callback's copy of the pointer keeps them alive until then.
    auto options = std::make_shared<TypesOptions>();
    CLI::App* command = app.add_subcommand(
        "types", "List every type a scene may name: base, fields with their defaults, Events, operations, properties");
    command->add_option("TYPE", options->only, "only this type (its short or full name)");
    command->add_flag("--markdown", options->markdown, "the whole reference as Markdown (docs/components.md)");
    command->callback([options] {
        RegisterAppTypes();
        const TypeRegistry& registry = TypeRegistry::Instance();
        // The Markdown reference covers the whole registry, so a TYPE given beside the flag has no
        // effect.
        if (options->markdown) {
            std::cout << TypeReference::Markdown(registry);
            return;
        }
        std::string text = TypeReference::Text(registry, options->only);
        // Empty text means that nothing matched the name.
        if (text.empty()) {
            std::cerr << "vontra types: no type is registered as \"" << options->only << "\"\n";
            CommandExitStatus() = 1;
            return;
        }
        std::cout << text;
    });
}

void AddSchemaCommand(CLI::App& app) {
    auto folder = std::make_shared<std::string>();
    CLI::App* command = app.add_subcommand(
        "schema", "Write the JSON schemas of scene files, templates, project.json and play scripts into a folder");
    command->add_option("FOLDER", *folder, "where to write them (docs/schema in the repository)")->required();
    command->callback([folder] {
        RegisterAppTypes();
        // The error code form doesn't throw; a folder that can't be made shows up as a failed
        // write below.
        std::error_code ignored;
        std::filesystem::create_directories(*folder, ignored);
        for (const SchemaFile& schema : SchemaFiles()) {
            std::filesystem::path file = std::filesystem::path(*folder) / schema.name;
            // The first failure ends the command, leaving the files already written in place.
            if (Error error = TextFile::WriteAllText(file, schema.text, false)) {
                std::cerr << "vontra schema: " << error.ToString() << "\n";
                CommandExitStatus() = 1;
                return;
            }
            std::cout << file.string() << "\n";
        }
    });
}
