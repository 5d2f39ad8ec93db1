<?php
// This file is part of the Vontra training application's Moodle plug-ins.
//
// This program is free software: you can redistribute it and/or modify
// it under the terms of the GNU General Public License as published by
// the Free Software Foundation, either version 3 of the License, or
// (at your option) any later version.


namespace mod_tamberol\event;

/**
 * A learner stored tracks of an attempt of a scenario activity.
 *
 * The other data holds the attempt's number and the number of tracks stored.
 *
 * @package    mod_tamberol
 * @license    http://www.gnu.org/copyleft/gpl.html GNU GPL v3 or later
 */
class tracks_submitted extends \core\event\base {
    /**
     * Sets the event's data.
     */
    protected function init() {
        $this->data['crud'] = 'u';
        $this->data['edulevel'] = self::LEVEL_PARTICIPATING;
        $this->data['objecttable'] = 'tamberol';
    }

    /**
     * The event's name.
     *
     * @return string
     */
    public static function get_name() {
        return get_string('eventtrackssubmitted', 'mod_tamberol');
    }

    /**
     * What happened, in words.
     *
     * @return string
     */
    public function get_description() {
        return "The user with id '$this->userid' stored {$this->other['count']} tracks of attempt " .
            "{$this->other['attempt']} of the scenario activity with course module id '$this->contextinstanceid'.";
    }

    /**
     * The teacher's report of the activity.
     *
     * @return \moodle_url
     */
    public function get_url() {
        return new \moodle_url('/mod/tamberol/report.php', ['id' => $this->contextinstanceid]);
    }

    /**
     * Checks the event's data.
     */
    protected function validate_data() {
        parent::validate_data();
        if (!isset($this->other['attempt'])) {
            throw new \coding_exception('The \'attempt\' value must be set in other.');
        }
        if (!isset($this->other['count'])) {
            throw new \coding_exception('The \'count\' value must be set in other.');
        }
    }

    /**
     * How the object id is restored with a course.
     *
     * @return array
     */
    public static function get_objectid_mapping() {
        return ['db' => 'tamberol', 'restore' => 'tamberol'];
    }

    /**
     * The other data needs no mapping on restore.
     *
     * @return bool
     */
    public static function get_other_mapping() {
        return false;
    }
}
