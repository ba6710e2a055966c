% Velmora
% Version 1.1.0 22-Dec-2026
%
% Tango control-system devices from MATLAB and Octave.
%
% Every function names a device (as Tango does: sys/tg_test/1, or tango://host:port/...#dbase=no)
% and raises an error with the identifier velmora:<reason> when the call fails (velmora:invalid_argument
% for inputs it does not take, velmora:invalid_value for a value its type cannot hold);
% each input has one meaning: lists are rows, columns or empty (never a matrix), counts, periods,
% time-outs, queues and subscriptions whole numbers (never text, a logical, complex or a fraction),
% and a call is refused before it acts when it has an input too many or few, or an output too many;
% velmora_last_error gives the whole error stack. Values cross in the classes of their Tango types
% (int16 for DevShort, logical for DevBoolean...), and doubles are taken where the type holds them.
% Texts are char rows or MATLAB strings wherever a text goes (a string array where a list goes).
% Underneath is a MEX file of their own, private/velmora_engine; the MEX file velmora gives the
% numeric command tags of the same operations (see docs/tags/ in the source tree).
%
% Devices
%   velmora_open                  - Open a Tango device
%   velmora_close                 - Close a Tango device
%
% Attributes
%   velmora_read                  - Read attributes of Tango devices
%   velmora_write                 - Write attributes of a Tango device
%   velmora_attributes            - Attribute names of a Tango device
%   velmora_attribute_config      - Configuration of attributes of a Tango device
%   velmora_set_attribute_config  - Change the configuration of attributes of a Tango device
%
% Commands
%   velmora_command               - Run a command of a Tango device
%   velmora_commands              - Commands of a Tango device
%   velmora_command_info          - Description of one command of a Tango device
%
% Device information
%   velmora_status                - Status text of a Tango device
%   velmora_state                 - State of a Tango device
%   velmora_info                  - Identity of a Tango device
%   velmora_ping                  - Round trip to a Tango device
%   velmora_description           - Description of a Tango device
%   velmora_admin_name            - Name of the administration device of a Tango device
%   velmora_black_box             - Last requests a Tango device served
%   velmora_idl_version           - IDL version of the interface of a Tango device
%
% History and polling
%   velmora_attribute_history     - Polled history of an attribute of a Tango device
%   velmora_command_history       - Polled history of a command of a Tango device
%   velmora_polling_status        - Polling status of a Tango device
%   velmora_poll_attribute        - Start polling an attribute of a Tango device
%   velmora_stop_poll_attribute   - Stop polling an attribute of a Tango device
%   velmora_is_attribute_polled   - Whether an attribute of a Tango device is polled
%   velmora_attribute_poll_period - Polling period of an attribute of a Tango device
%   velmora_poll_command          - Start polling a command of a Tango device
%   velmora_stop_poll_command     - Stop polling a command of a Tango device
%   velmora_is_command_polled     - Whether a command of a Tango device is polled
%   velmora_command_poll_period   - Polling period of a command of a Tango device
%
% Client settings
%   velmora_set_timeout           - Set the time-out of the calls to a Tango device
%   velmora_timeout               - Time-out of the calls to a Tango device
%   velmora_set_source            - Set where the reads of a Tango device are served from
%   velmora_source                - Where the reads of a Tango device are served from
%
% Device properties
%   velmora_property              - Values of one property of a Tango device
%   velmora_properties            - Properties of a Tango device
%   velmora_put_property          - Write one property of a Tango device
%   velmora_put_properties        - Write properties of a Tango device
%   velmora_delete_property       - Delete one property of a Tango device
%   velmora_delete_properties     - Delete properties of a Tango device
%
% Pipes and encoded images
%   velmora_read_pipe             - Read a pipe of a Tango device
%   velmora_write_pipe            - Write a pipe of a Tango device
%   velmora_decode_image          - The image an encoded value holds
%
% Events
%   velmora_subscribe             - Subscribe to events of an attribute of a Tango device
%   velmora_events                - Events of a subscription that have arrived
%   velmora_wait                  - Wait for events of a subscription
%   velmora_unsubscribe           - End a subscription to events
%   velmora_subscriptions         - The subscriptions to events that are open
%
% The database
%   velmora_devices                     - Devices the Tango database lists
%   velmora_classes                     - Tango classes the Tango database lists
%   velmora_servers                     - Device servers the Tango database lists
%   velmora_set_database_timeout        - Set the time-out of the calls to the Tango database
%   velmora_database_timeout            - Time-out of the calls to the Tango database
%
% Class and attribute properties
%   velmora_class_property              - Values of one property of a Tango class
%   velmora_class_properties            - Properties of a Tango class
%   velmora_put_class_property          - Write one property of a Tango class
%   velmora_put_class_properties        - Write properties of a Tango class
%   velmora_delete_class_property       - Delete one property of a Tango class
%   velmora_delete_class_properties     - Delete properties of a Tango class
%   velmora_attribute_property          - Values of one property of an attribute of a Tango device
%   velmora_attribute_properties        - Properties of an attribute of a Tango device
%   velmora_put_attribute_property      - Write one property of an attribute of a Tango device
%   velmora_put_attribute_properties    - Write properties of an attribute of a Tango device
%   velmora_delete_attribute_property   - Delete one property of an attribute of a Tango device
%   velmora_delete_attribute_properties - Delete properties of an attribute of a Tango device
%
% Errors and versions
%   velmora_last_error            - Error stack of the last failure of a velmora_ function
%   velmora_version               - Versions of the gateway and of its Tango interface
%
% See also VELMORA_READ, VELMORA_LAST_ERROR.
