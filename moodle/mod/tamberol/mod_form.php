<?php
// This file is part of the Vontra training application's Moodle plug-ins.
//
// This program is free software: you can redistribute it and/or modify
// it under the terms of the GNU General Public License as published by
// the Free Software Foundation, either version 3 of the License, or
// (at your option) any later version.


/**
 * The settings form of a scenario activity.
 *
 * @package    mod_tamberol
 * @license    http://www.gnu.org/copyleft/gpl.html GNU GPL v3 or later
 */

defined('MOODLE_INTERNAL') || die();

require_once($CFG->dirroot . '/course/moodleform_mod.php');
require_once($CFG->dirroot . '/mod/tamberol/locallib.php');

/**
 * Name, description, the content bundle and the grading method.
 */
class mod_tamberol_mod_form extends moodleform_mod {
    /**
     * The form's fields.
     */
    public function definition() {
        $mform = $this->_form;

        $mform->addElement('header', 'general', get_string('general', 'form'));
        $mform->addElement('text', 'name', get_string('name'), ['size' => '48']);
        $mform->setType('name', PARAM_TEXT);
        $mform->addRule('name', null, 'required', null, 'client');
        $mform->addRule('name', get_string('maximumchars', '', 255), 'maxlength', 255, 'client');
        $this->standard_intro_elements();

        $mform->addElement('filemanager', 'bundle', get_string('bundle', 'tamberol'), null, self::bundle_options());
        $mform->addHelpButton('bundle', 'bundle', 'tamberol');
        $mform->addRule('bundle', null, 'required', null, 'client');

        $mform->addElement('header', 'gradesettings', get_string('gradenoun'));
        $mform->addElement('text', 'grade', get_string('maximumgrade'), ['size' => '5']);
        $mform->setType('grade', PARAM_INT);
        $mform->setDefault('grade', 100);
        $mform->addElement('select', 'grademethod', get_string('grademethod', 'tamberol'),
            tamberol_get_grade_method_options());
        $mform->addHelpButton('grademethod', 'grademethod', 'tamberol');
        $mform->setDefault('grademethod', TAMBEROL_GRADEHIGHEST);

        $this->standard_coursemodule_elements();
        $this->add_action_buttons();
    }

    /**
     * The file manager's options: one zip archive.
     *
     * @return array
     */
    public static function bundle_options(): array {
        return ['subdirs' => 0, 'maxfiles' => 1, 'accepted_types' => ['.zip'], 'return_types' => FILE_INTERNAL];
    }

    /**
     * Puts the stored bundle into the file manager.
     *
     * @param array $defaultvalues
     */
    public function data_preprocessing(&$defaultvalues) {
        $draftitemid = file_get_submitted_draft_itemid('bundle');
        $contextid = $this->context instanceof context_module ? $this->context->id : null;
        file_prepare_draft_area($draftitemid, $contextid, 'mod_tamberol', 'bundle', 0, self::bundle_options());
        $defaultvalues['bundle'] = $draftitemid;
    }

    /**
     * Refuses a bundle the application would refuse, with the same reason.
     *
     * @param array $data
     * @param array $files
     * @return array field => error
     */
    public function validation($data, $files) {
        global $USER;
        $errors = parent::validation($data, $files);
        if (isset($data['grade']) && ($data['grade'] < 0 || $data['grade'] > 1000)) {
            $errors['grade'] = get_string('grademaxerror', 'tamberol');
        }
        $usercontext = context_user::instance($USER->id);
        $draftfiles = get_file_storage()->get_area_files($usercontext->id, 'user', 'draft', $data['bundle'] ?? 0,
            'id', false);
        if (!$draftfiles) {
            $errors['bundle'] = get_string('required');
            return $errors;
        }
        $file = reset($draftfiles);
        if ($reason = \mod_tamberol\bundle::refusal_of_stored_file($file)) {
            $errors['bundle'] = get_string('bundlerefused', 'tamberol', $reason);
        }
        return $errors;
    }
}
