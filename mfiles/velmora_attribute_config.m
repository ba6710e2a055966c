function [config, varargout] = velmora_attribute_config(device, attributes, varargin)
  %VELMORA_ATTRIBUTE_CONFIG  Configuration of attributes of a Tango device.
  %   CONFIG = VELMORA_ATTRIBUTE_CONFIG(DEV, ATTR) or (DEV, {A1, A2, ...}) gives the configuration of
  %   the attributes named: a 1-by-n struct with the 22 fields name, writable, writable_str,
  %   data_format, data_format_str, data_type, data_type_str, max_m, max_n, description, label, unit,
  %   standard_unit, display_unit, format, min_value, max_value, min_alarm, max_alarm,
  %   writable_attr_name, extensions and disp_level. Change its texts and give it to
  %   VELMORA_SET_ATTRIBUTE_CONFIG.
  %
  %   A failure raises an error with the identifier velmora:<reason>.
  %
  %   Example:
  %     >> c = velmora_attribute_config('sys/tg_test/1', 'double_scalar');
  %     >> disp(c.format)
  %     %6.2f
  %
  %
  %   See also VELMORA_SET_ATTRIBUTE_CONFIG, VELMORA_ATTRIBUTES, VELMORA_LAST_ERROR.
  if nargin ~= 2 || nargout > 1 || ~ischar(device) || ~isrow(device)
    check_count(nargin, 2, 2);
    check_outputs(nargout, 1);
    device = name_arg(device, 'the device name');
  end
  try
    config = velmora_engine('get_attr_config', device, text_list(attributes, 'the attribute names'));
  catch err
    raise(err);
  end
end
