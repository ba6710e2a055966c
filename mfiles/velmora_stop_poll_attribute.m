function velmora_stop_poll_attribute(device, attribute)
  %VELMORA_STOP_POLL_ATTRIBUTE  Stop polling an attribute of a Tango device.
  %   VELMORA_STOP_POLL_ATTRIBUTE(DEV, NAME) stops the polling of attribute NAME.
  %
  %   A failure raises an error with the identifier velmora:<reason>.
  %
  %   Example:
  %     velmora_stop_poll_attribute('sys/tg_test/1', 'double_scalar')
  %
  %   See also VELMORA_POLL_ATTRIBUTE, VELMORA_LAST_ERROR.
  gateway(describe(device, 'attribute', attribute), 33, device, attribute);
end
